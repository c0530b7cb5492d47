// The program's entry point; the dialogue itself lives in TEMBRIS4.
#include "console/TEMBRIS4.h"

int main() { return tembris::tembris_main(); }
