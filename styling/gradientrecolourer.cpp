#include "styling/gradientrecolourer.h"

#include "document/svgdocument.h"

void GradientRecolourer::collectGradientStops(SvgDocument &document)
{
    Q_UNUSED(document)
}

void GradientRecolourer::recolourGradientStops(SvgDocument &document, const QColor &fill)
{
    Q_UNUSED(document)
    Q_UNUSED(fill)
}
