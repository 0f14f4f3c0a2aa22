// A core header in a subfolder.
#pragma once

int tief();
