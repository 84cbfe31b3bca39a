#pragma once

// Printed pages are laid out in centimetres from the top left corner; these turn them into
// device pixels of the page that is printed on.
namespace bovalo
{

struct PageMetrics {
    int widthPixels = 0;
    int heightPixels = 0;
    bool landscape = false;
};

int printerX(const PageMetrics &page, double centimetres);
int printerY(const PageMetrics &page, double centimetres);

} // namespace bovalo
