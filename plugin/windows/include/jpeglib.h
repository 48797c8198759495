// libjpeg as the framework reads it, inside its own namespace. Windows'
// rpcndr.h declares boolean at global scope, so libjpeg's jconfig.h leaves it
// out; the framework looks for it in that namespace.
#include_next <jpeglib.h>
typedef unsigned char boolean;
