#include "deployment/HostTexts.h"
