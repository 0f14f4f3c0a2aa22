// A header in no layer.
#pragma once

int hilfe();
