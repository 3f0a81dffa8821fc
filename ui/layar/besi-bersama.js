// ---- Rebar schedules: what the page, its editor and its import share ----
import { ang } from '../inti/format.js';
import { h } from '../inti/unsur.js';

// Buttons of the rebar page and its dialogs follow the page's own rights,
// not the tab's read-only lock, so they carry data-baca.
export const tombol = (label, onclick, attr = {}) => h('button', { class: 'btn', type: 'button', 'data-baca': true, onclick, ...attr }, label);
export const plus = (x, d) => (x > 0 ? '+' : '') + ang(x, d);
// The bars of a stirrup row, counted as the server counts them: the first
// bar and one more for every spacing begun, a division that lands on a
// whole number only by rounding counting as whole.
export const batangSengkang = (bentang, jarak) => {
  if (!(bentang > 0 && jarak > 0)) return null;
  const bagi = bentang / jarak;
  return Math.ceil(bagi - bagi * 1e-9) + 1;
};
