// The visit driver: the whole run of the program, step by step.
#include "visit/visit.h"

#include "console/no_platform.h"

namespace dravenmoor {

void RunMainProgram() {
    InitializeProgram();
    end_program();
}

}  // namespace dravenmoor
