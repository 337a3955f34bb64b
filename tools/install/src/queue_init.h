// What the spooler does when a queue is created: the queue's UI DLL
// initialises its printer data and gives the driver's default DEVMODE,
// which becomes the queue's "Default DevMode".
#pragma once

#include <string>

namespace tsinstall {

// The root must be the current one and the UI DLL installed in the driver
// directory. False with a line on stderr when the DLL or a call fails.
bool InitializeQueue(const std::string& queueName, const std::string& queueKey);

} // namespace tsinstall
