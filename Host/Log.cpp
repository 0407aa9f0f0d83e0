#include "Host/Log.h"
