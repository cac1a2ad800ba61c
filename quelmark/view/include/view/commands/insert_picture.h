#pragma once
// A metafile picture for the creation tool: made from a ".wmf" file at the
// point and added to the active drawing by the add rule; null for any other
// file, or when the picture cannot be made (the kernel reads no metafiles
// yet, so for now it always answers null).
#include "geomkit/values/vectors.h"

class Dw_Image;

Dw_Image* InsertWmfPicture(char const* path, Gk_Pt const& point);
