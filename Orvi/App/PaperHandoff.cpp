#include "Orvi/App/PaperHandoff.h"
