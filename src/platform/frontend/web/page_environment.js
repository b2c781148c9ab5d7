// The page's program finds its font ROM where the build put it, beside the bundled game folder
// (/dxv/data), which the page copies into the player's folder on the first visit. The page may
// add to the environment (Module.dxvEnvironment: DXV_SPEECH=1 when the player left the speech on).
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  ENV['DXV_FONT_ROM'] = '/dxv/dxv-font.rom';
  Object.assign(ENV, Module['dxvEnvironment'] || {});
});
