#include "report/report.h"

void selectionsFlow() {}
