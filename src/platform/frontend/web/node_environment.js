// The node program sees the host's environment (DXV_FRONTEND, DXV_INPUT, ...) through getenv.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  Object.assign(ENV, process.env);
});
