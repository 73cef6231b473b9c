#pragma once
#include <functional>

// Asked now and then by a long computation whose result may no longer be wanted: true means
// stop early. What the computation gives after stopping is meaningless; its caller drops it.
// Empty: the computation always runs to its end.
using TCancelTest = std::function<bool()>;
