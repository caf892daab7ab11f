#include "encoding/Stream.h"
