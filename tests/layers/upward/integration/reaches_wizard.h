// Reaches up into the wizard: the check must refuse it.
#include "wizard/installing_page.h"
