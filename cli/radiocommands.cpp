// Commands that talk to a radio: ports, read and write.
#include "cli.h"

std::span<const TCliCommand> RadioCommands() { return {}; }
