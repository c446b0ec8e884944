// page_settings.h -- the page's stored settings put to work: read into the platform's
// preferences at start-up, a volume changed in play stored again.
#pragma once

// Before RunGame. Each bad line of the stored text is one note on the page.
void UsePageSettings();
