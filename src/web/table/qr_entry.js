// The QR code of a text as rows of dark (true) and light modules; bundled
// with its library into table/qr.js, which only a host's page loads.
import qrcode from 'qrcode-generator';

export function qrModules(text) {
  const code = qrcode(0, 'M');
  code.addData(text);
  code.make();
  const count = code.getModuleCount();
  return Array.from({ length: count }, (_, row) => Array.from({ length: count }, (_, column) => code.isDark(row, column)));
}
