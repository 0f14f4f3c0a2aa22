// A header of the file store.
#pragma once

int statistikdatei();
