// The resource number of the programs' icon, first in the file so that Explorer shows it.
#pragma once

#define IDI_PROGRAM 1
