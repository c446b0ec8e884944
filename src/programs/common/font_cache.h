// font_cache.h -- where the game remembers the font file fontconfig chose.
#pragma once

// Points the font search at $XDG_CACHE_HOME/varnox/font-location (default
// ~/.cache/varnox/font-location). Without a home folder every start searches.
void UseFontCache();
