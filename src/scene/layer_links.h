// How the layers reach the pieces below them: the links the pictures
// layer calls (adding layers, detaching, composing pictures, counting and
// freeing layers), the scene hooks of the draw dispatcher (layers switch,
// compose buffer, redrawing a rectangle of the target picture), the
// display's repaint, and the release of the layers' records at shutdown.
// The layers library installs them all when it opens. Links that other
// scene pieces own (sprites, buttons) are kept as they were installed.
#pragma once

namespace kal {

void InstallLayerLinks();
// Removes what InstallLayerLinks installed (tests).
void RemoveLayerLinks();

}  // namespace kal
