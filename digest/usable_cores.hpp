#pragma once

namespace digest {

// The cores this thread may run on (the process can be held to fewer than the machine has).
unsigned UsableCores();

} // namespace digest
