/** A path of `count` levels named L0, L1 ... joined by `separator`. */
export const levels = (count: number, separator = '/') => Array.from({ length: count }, (_, i) => `L${i}`).join(separator);
