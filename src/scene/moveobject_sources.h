// The text objects layers show (moved text objects travel as layers). The
// text library sits below the layers and cannot install its source
// itself, so the scene does it for it.
#pragma once

namespace kal {

void InstallTextObjectLayerSource();

}  // namespace kal
