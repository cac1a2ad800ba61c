#pragma once
// A metafile picture for the creation tool and the import: made from a
// ".wmf" or ".emf" file at the point (its frame's size in millimetres) and
// added to the active drawing by the add rule; null for any other file, or
// when the file cannot be read as a metafile.
#include "geomkit/values/vectors.h"

class Dw_Image;

Dw_Image* InsertWmfPicture(char const* path, Gk_Pt const& point);
