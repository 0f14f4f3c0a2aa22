// A header of the top layer.
#pragma once

int start();
