#include "encoding/DibHeader.h"
