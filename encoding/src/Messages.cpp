#include "encoding/Messages.h"
