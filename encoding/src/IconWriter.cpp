#include "encoding/IconWriter.h"
