#include "encoding/BitmapWriter.h"
