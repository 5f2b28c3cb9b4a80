#pragma once

#include "platform/ui/ResourceDictionary.h"

#include <QString>

namespace penmark {

// The theme's two templates, as widget factories of the resource
// dictionary. Each call builds a new tree; its content presenter (the child
// named Theme::ContentPresenterName) takes the templated content. The
// bindings go to the binding context found on the parent chain
// (Theme::SetBindingContext); without one the tree is built unbound.
//
// HeaderCardTemplate: a card (frame) with a header strip 50 high in the
// primary colour showing the context's header text, and a body that starts
// 45 below the card's top, over the header's lowest 5.
//
// BusyOverlayTemplate: the content with an overlay over it (named
// BusyOverlay, black at alpha 51) holding an activity indicator (named
// BusyIndicator); both follow the context's busy property.
class ThemeTemplates
{
public:
    static const QString HeaderCardTemplate;
    static const QString BusyOverlayTemplate;

    // Height of the header strip and where the body starts.
    static constexpr int HeaderHeight = 50;
    static constexpr int BodyTop = 45;

    static void Register(ui::ResourceDictionary& resources);
};

} // namespace penmark
