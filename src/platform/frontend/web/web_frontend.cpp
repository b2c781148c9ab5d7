namespace dxv {}
