#pragma once

#include <string>

namespace testsupport {

// Moves this process into a mount namespace of its own whose mounts do not reach the machine, so
// that a test can mount file systems freely. Call from main() before any thread starts. Returns why
// that cannot be done here (not root, no namespaces in this container), for the tests to be
// skipped with; empty once the process is inside its private namespace.
std::string EnterPrivateMountNamespace();

} // namespace testsupport
