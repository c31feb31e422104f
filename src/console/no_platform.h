// Included last by every game source file: the game reaches time, chance,
// files, the environment and the shell only through the console, so that a
// run is repeatable from its data folder, its clock and its keys.
#pragma once

#pragma GCC poison rand srand random srandom time clock fopen freopen system popen getenv
#pragma GCC poison system_clock steady_clock high_resolution_clock
#pragma GCC poison randombytes_buf randombytes_random randombytes_uniform
