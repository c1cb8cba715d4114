// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_GRADIENTRECOLOURER_H
#define TINYSVG_GRADIENTRECOLOURER_H

class QColor;
class SvgDocument;

/*!
    Makes linear gradients follow the fill colour, keeping the steps between stops.
*/
class GradientRecolourer
{
public:
    static void collectGradientStops(SvgDocument &document);
    static void recolourGradientStops(SvgDocument &document, const QColor &fill);
};

#endif // TINYSVG_GRADIENTRECOLOURER_H
