#include "Host/MainQueue.h"
