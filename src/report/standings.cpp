#include "report/report.h"

void standingsFlow() {}
