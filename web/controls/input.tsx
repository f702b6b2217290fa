import type { ComponentProps } from 'react';
import { joinClassNames } from './join-class-names';

// The shadow has no blur: a text field repaints on every keystroke, and WebKit drawing on the
// CPU paints a blurred shadow again with each repaint it falls under.
export const textFieldClassNames =
  'w-full rounded-md border border-input bg-transparent px-3 py-1 text-sm shadow-[0_1px_0_0_rgb(0_0_0/0.05)] transition-colors placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring disabled:cursor-not-allowed disabled:opacity-50';

export function Input({ className, type, ...props }: ComponentProps<'input'>) {
  return (
    <input
      type={type}
      className={joinClassNames(
        'flex',
        textFieldClassNames,
        'file:border-0 file:bg-transparent file:text-sm file:font-medium file:text-foreground',
        className,
      )}
      {...props}
    />
  );
}
