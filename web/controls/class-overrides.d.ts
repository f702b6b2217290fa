// Made at build time from the page's sources (page-build/class-overrides.ts).
declare module 'virtual:class-overrides' {
  /** The utility classes found in the page's sources. */
  export const utilities: readonly string[];
  /** For each utility, the utilities (by index) it overrides when it comes later, itself included. */
  export const overrides: readonly (readonly number[])[];
}
