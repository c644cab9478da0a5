#include "pool/pool.h"

void newPool() {}
void modifyPool() {}
void openEditor() {}
void gameEditor() {}
void applyDefaultGameNames() {}
