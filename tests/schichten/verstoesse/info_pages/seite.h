// A header of the pages.
#pragma once

int seite();
