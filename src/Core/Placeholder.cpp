// VLCore is filled in by its classes; this keeps the library non-empty until then.
