/*
 * Darkens, lightens, averages and greys colours one channel at a time with integer arithmetic that
 * truncates.
 */
#include "common/Colors.h"

namespace {
template <typename F> TColor PerChannel(TColor color, F f)
{
    return RGBColor(f(RedOf(color)), f(GreenOf(color)), f(BlueOf(color)));
}
} // namespace

TColor DarkerColor(TColor color, int percent)
{
    if (percent <= 0)
        return color;
    if (percent > 100)
        percent = 100;
    // Each channel loses its share: v = 200 at 25 percent gives 200 - 50 = 150.
    return PerChannel(color, [percent](int v) { return v - v * percent / 100; });
}

TColor LighterColor(TColor color, int percent)
{
    if (percent <= 0)
        return color;
    if (percent > 100)
        percent = 100;
    // Each channel moves toward 255: v = 100 at 50 percent gives 100 + 155 * 50 / 100 = 177.
    return PerChannel(color, [percent](int v) { return v + (255 - v) * percent / 100; });
}

TColor MixColors(TColor a, TColor b)
{
    return RGBColor((RedOf(a) + RedOf(b)) / 2, (GreenOf(a) + GreenOf(b)) / 2,
                    (BlueOf(a) + BlueOf(b)) / 2);
}

TColor GrayColor(TColor color)
{
    // An unweighted mean of the three channels: pure red (255, 0, 0) gives 85.
    const int gray = (RedOf(color) + GreenOf(color) + BlueOf(color)) / 3;
    return RGBColor(gray, gray, gray);
}
