// The JSON unit: values, the lenient reader and the compact writers.
#pragma once

#include "json/parse.h"
#include "json/value.h"
#include "json/writer.h"
