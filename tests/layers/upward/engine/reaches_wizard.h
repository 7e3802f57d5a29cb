// Reaches up into the wizard: the check must refuse it.
#include "wizard/pages.h"
