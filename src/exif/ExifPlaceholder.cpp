// Replaced by the EXIF reader.
