#include "document/conditionaltiming.h"

#include "document/svgdocument.h"

void ConditionalTiming::fixConditionalTiming(SvgDocument &document)
{
    Q_UNUSED(document)
}

void ConditionalTiming::findConclusion(SvgDocument &document)
{
    Q_UNUSED(document)
}
