// Entry point of kalimbra-player.
#include "startup/driver.h"

int main(int argc, char** argv) { return kal::PlayerMain(argc, argv); }
