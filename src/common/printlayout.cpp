/*
 * Maps centimetres to pixels by subtracting an origin and scaling with pixels per centimetre;
 * landscape swaps the two axes' sizes and origins.
 */
#include "common/printlayout.h"

#include <cmath>

namespace bovalo
{
namespace
{

// Nearest integer, halves to the even neighbour.
int roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return static_cast<int>(floor) + 1;
    if (fraction < 0.5)
        return static_cast<int>(floor);
    // Exactly half: 2.5 stays 2, 3.5 becomes 4, and -2.5 with lower -3 becomes -2.
    const auto lower = static_cast<long long>(floor);
    return static_cast<int>(lower % 2 == 0 ? lower : lower + 1);
}

} // namespace

int printerX(const PageMetrics &page, double centimetres)
{
    const double width = page.landscape ? 28.1 : 20.2;
    const double origin = page.landscape ? 0.1 : 0.4;
    // Portrait, 2020 pixels wide: 10.4 cm gives 2020 / 20.2 * 10 = 1000.
    return roundHalfEven(page.widthPixels / width * (centimetres - origin));
}

int printerY(const PageMetrics &page, double centimetres)
{
    const double height = page.landscape ? 20.2 : 28.1;
    const double origin = page.landscape ? 0.4 : 0.1;
    return roundHalfEven(page.heightPixels / height * (centimetres - origin));
}

} // namespace bovalo
