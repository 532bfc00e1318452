#include "help/tonnhelp.h"
