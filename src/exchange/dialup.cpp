#include "exchange/dialup.h"

namespace bovalo
{

std::unique_ptr<DialUpMonitor> systemDialUpMonitor()
{
    return std::make_unique<NoDialUpMonitor>();
}

} // namespace bovalo
