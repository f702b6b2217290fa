import { Button as ButtonPrimitive } from '@base-ui/react/button';
import { cva, type VariantProps } from 'class-variance-authority';
import { edgeShadow } from './edge-shadow';
import { joinClassNames, type WithClassName } from './join-class-names';

export const buttonVariants = cva(
  "inline-flex shrink-0 items-center justify-center gap-2 whitespace-nowrap rounded-md text-sm font-medium transition-colors outline-none focus-visible:ring-1 focus-visible:ring-focus-ring disabled:pointer-events-none disabled:opacity-50 data-disabled:pointer-events-none data-disabled:opacity-50 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
  {
    variants: {
      variant: {
        default: 'bg-primary text-primary-foreground shadow-sm hover:bg-primary/90',
        // No destructive foreground token exists, so the text keeps the surrounding colour.
        destructive: `bg-destructive text-destructive-foreground ${edgeShadow} hover:bg-destructive/90`,
        outline: `border border-input bg-background ${edgeShadow} hover:bg-accent hover:text-accent-foreground`,
        secondary: `bg-secondary text-secondary-foreground ${edgeShadow} hover:bg-secondary/80`,
        ghost: 'hover:bg-accent hover:text-accent-foreground',
        link: 'text-primary underline-offset-4 hover:underline',
      },
      size: {
        default: 'h-9 px-4 py-2',
        xs: 'h-7 px-2 text-xs',
        sm: 'h-8 px-3 text-xs',
        lg: 'h-10 px-8',
        icon: 'size-9',
        'icon-xs': 'size-7',
        'icon-sm': 'size-8',
        'icon-lg': 'size-10',
      },
    },
    defaultVariants: { variant: 'default', size: 'default' },
  },
);

export type ButtonProps = WithClassName<ButtonPrimitive.Props> & VariantProps<typeof buttonVariants>;

export function Button({ className, variant, size, type = 'button', ...props }: ButtonProps) {
  return <ButtonPrimitive type={type} className={joinClassNames(buttonVariants({ variant, size }), className)} {...props} />;
}
