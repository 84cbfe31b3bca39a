#pragma once

// Positions on the recording device: 100 pixels to the centimetre, counted from the corner of the
// printable area, which lies 0.4 cm from the left and 0.1 cm from the top of an upright sheet
// (ux, uy) and 0.1 cm and 0.4 cm on a sheet across (lx, ly).

#include <cmath>

namespace bovalo::test
{

inline int devicePixels(double cm, double origin)
{
    return static_cast<int>(std::lround((cm - origin) * 100));
}
inline int ux(double cm)
{
    return devicePixels(cm, 0.4);
}
inline int uy(double cm)
{
    return devicePixels(cm, 0.1);
}
inline int lx(double cm)
{
    return devicePixels(cm, 0.1);
}
inline int ly(double cm)
{
    return devicePixels(cm, 0.4);
}

} // namespace bovalo::test
