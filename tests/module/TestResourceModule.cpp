// A library whose only content is its resources (TestLibrary.vnrc), for the
// framework's resource search.
